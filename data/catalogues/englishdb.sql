-- The English sample catalogue: a few soft types two levels deep and the
-- softs filed under them. The database numbers the keys itself, so parents
-- are found by name; sizes are in K (bytes / 1000). The files named here lie
-- under samples/ beside the catalogue, except the archiver's, which is meant
-- to be missing.

-- Soft types

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Utilities', 'Small tools that keep a computer tidy', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('File Tools', 'Tools for sorting, packing and finding files',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Utilities'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Archivers', 'Programs that pack files into archives and unpack them',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'File Tools'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('System Tools', 'Reports and settings of the computer itself',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Utilities'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Multimedia', 'Pictures and web pages', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Pictures', 'Photos, logos and other pictures',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Multimedia'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Web Pages', 'Pages to read in a web browser',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Multimedia'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Page Templates', 'Empty pages to start a web site from',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Web Pages'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Documents', 'Manuals, notes and other texts', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Manuals', 'How to use the programs of the collection',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Documents'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Release Notes', 'What changed from one version to the next',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Documents'));

-- Softs

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Toolbox Readme',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Utilities'),
        'A short tour of the sample catalogue.
It tells which sample file shows which kind of preview, and how to find,
open and edit the softs of a catalogue.',
        1, 'samples/toolbox.txt', '1.0', 'Any system', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/toolbox.txt');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Tidy Downloads',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'File Tools'),
        'A shell script that sorts the files of a download folder into
sub-folders by kind: pictures, pages, documents, archives and music.
It never deletes anything, and a file whose name is taken stays where it is.',
        1, 'samples/tools/tidy.sh', '0.9.2', 'Linux, BSD, macOS', 'Ann Marsh',
        'http://www.example.org/tidy/', 'http://www.example.org/tidy/tidy-0.9.2.sh');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('PackIt Archiver',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Archivers'),
        'Packs files and folders into ZIP archives and unpacks them again.
This copy was moved off the disk after it was catalogued, so its file is
missing: the list marks such a soft with its own icon.',
        1486, 'samples/archives/packit-1.0.zip', '1.0', 'Windows 9x/ME/NT/2000', 'Lee Carter',
        'http://www.example.net/packit/', 'http://www.example.net/packit/packit-1.0.zip');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('System Report Settings',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'System Tools'),
        'The settings file of a small system report: which parts the report
lists (disks, memory, processor, optical drives) and how it writes them.
Edit it with any text editor; the report reads it at its next run.',
        1, 'samples/tools/sysinfo.ini', '2.1', 'Linux', 'Tom Ridley',
        'http://www.example.org/sysreport/', 'http://www.example.org/sysreport/sysinfo.ini');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Sunrise over the Hills',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Pictures'),
        'A small JPEG picture of the sun rising behind green hills.
Click the preview to open it in the picture viewer, where it can be
enlarged, reduced or made the desktop''s wallpaper.',
        1, 'samples/pictures/sunrise.jpg', '1.0', 'Any system', 'Mia Holm',
        'http://www.example.com/pictures/', 'http://www.example.com/pictures/sunrise.jpg');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Round Logo',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Pictures'),
        'A blue 80 by 80 pixel logo in GIF format with a white sign on it.
Good as an icon for a small web site.',
        1, 'samples/pictures/logo.gif', '2.0', 'Any system', 'Mia Holm',
        'http://www.example.com/pictures/', 'http://www.example.com/pictures/logo.gif');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Catalogue Guide',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Web Pages'),
        'A one-page guide to the catalogue: finding, adding and publishing softs.
The detail pane shows it as a web page.',
        1, 'samples/web/guide.htm', '1.1', 'Any web browser', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/guide.htm');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Two-Column Page Template',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Page Templates'),
        'A plain page with a title bar, a menu column on the left and a main
column that takes the rest of the window. Free to use; replace the texts
and it''s ready.',
        1, 'samples/web/template.html', '3.0', 'Any web browser', 'Rosa Lind',
        'http://www.example.net/templates/', 'http://www.example.net/templates/two-column.html');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Quillory Manual and FAQ',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Manuals'),
        'A whole folder catalogued as one soft: the short user manual and the
answers to the questions asked most often.
A double click opens the folder.',
        2, 'samples/docs/{Dir}', '1.22a', 'Any system', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/docs.zip');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Quillory Release Notes',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Release Notes'),
        'What is new in each version of Quillory, from the first public
version to 1.22a, and the known problems.',
        1, 'samples/notes/release.txt', '1.22a', 'Any system', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/release.txt');

-- A Flash movie and a text in rich text format, each with a preview of its own.

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Flash Movies', 'Small animations played by the Flash player',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Multimedia'));

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Blue Banner',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Flash Movies'),
        'A tiny Flash movie of two frames: a blue stage on which a green square
appears. The detail pane plays it; the button below it opens a larger window.',
        0, 'samples/flash/banner.swf', '1.0', 'Any system with a Flash player', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/banner.swf');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Formatted Notes',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Release Notes'),
        'A text file written in rich text format.
The detail pane shows it formatted, with bold, italic and underlined words.',
        0, 'samples/rich/formatted.txt', '1.0', 'Any system', 'Quillory Team',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/formatted.txt');
