-- The Chinese sample catalogue: a few soft types two levels deep and the
-- softs filed under them. The database numbers the keys itself, so parents
-- are found by name; sizes are in K (bytes / 1000). The files named here lie
-- under samples/ beside the catalogue, except the archiver's, which is meant
-- to be missing.

-- Soft types

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('实用工具', '让电脑保持整洁的小工具', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('文件工具', '整理、压缩和查找文件的工具',
        (SELECT TypeID FROM SoftType WHERE TypeName = '实用工具'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('压缩工具', '把文件打包成压缩包并能解开的程序',
        (SELECT TypeID FROM SoftType WHERE TypeName = '文件工具'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('系统工具', '电脑本身的报告和设置',
        (SELECT TypeID FROM SoftType WHERE TypeName = '实用工具'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('多媒体', '图片和网页', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('图片', '照片、标志和其他图片',
        (SELECT TypeID FROM SoftType WHERE TypeName = '多媒体'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('网页', '在浏览器中阅读的网页',
        (SELECT TypeID FROM SoftType WHERE TypeName = '多媒体'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('网页模板', '用来开始建一个网站的空白网页',
        (SELECT TypeID FROM SoftType WHERE TypeName = '网页'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('文档', '手册、说明和其他文字资料', 0);

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('使用手册', '收藏中各个程序的使用方法',
        (SELECT TypeID FROM SoftType WHERE TypeName = '文档'));

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('更新说明', '各个版本之间的变化',
        (SELECT TypeID FROM SoftType WHERE TypeName = '文档'));

-- Softs

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('工具箱说明',
        (SELECT TypeID FROM SoftType WHERE TypeName = '实用工具'),
        '示例目录的简短导览。
介绍每个示例文件会显示哪种预览，
以及如何查找、打开和编辑目录中的软件。',
        1, 'samples/zh/readme.txt', '1.0', '任何系统', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/zh/readme.txt');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('下载文件夹整理脚本',
        (SELECT TypeID FROM SoftType WHERE TypeName = '文件工具'),
        '一个 shell 脚本，把下载文件夹中的文件按类型放进子文件夹：
图片、网页、文档、压缩包和音乐。
它从不删除任何文件，重名的文件留在原处。',
        1, 'samples/tools/tidy.sh', '0.9.2', 'Linux、BSD、macOS', '张明',
        'http://www.example.org/tidy/', 'http://www.example.org/tidy/tidy-0.9.2.sh');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('快压',
        (SELECT TypeID FROM SoftType WHERE TypeName = '压缩工具'),
        '把文件和文件夹打包成 ZIP 压缩包，也能把压缩包解开。
这个软件收录之后文件被移走了，所以它的文件已经丢失：
列表用专门的图标标出这样的软件。',
        2310, 'samples/archives/kuaiya-1.0.zip', '1.0 正式版', 'Windows 9x/ME/NT/2000', '李华',
        'http://www.example.net/kuaiya/', 'http://www.example.net/kuaiya/kuaiya-1.0.zip');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('系统报告设置',
        (SELECT TypeID FROM SoftType WHERE TypeName = '系统工具'),
        '一个小型系统报告工具的设置文件：报告列出哪些部分
（磁盘、内存、处理器、光驱）以及如何输出。
用任何文本编辑器都可以修改，报告下次运行时读取。',
        1, 'samples/tools/sysinfo.ini', '2.1', 'Linux', '王芳',
        'http://www.example.org/sysreport/', 'http://www.example.org/sysreport/sysinfo.ini');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('山间日出',
        (SELECT TypeID FROM SoftType WHERE TypeName = '图片'),
        '一张 JPEG 小图片：太阳从青山后面升起。
单击预览图可以在图片查看窗口中打开，
在那里可以放大、缩小或设置为桌面壁纸。',
        1, 'samples/pictures/sunrise.jpg', '1.0', '任何系统', '陈静',
        'http://www.example.com/pictures/', 'http://www.example.com/pictures/sunrise.jpg');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('圆角标志',
        (SELECT TypeID FROM SoftType WHERE TypeName = '图片'),
        '一个 80×80 像素的蓝色 GIF 标志，上面有白色的记号。
适合用作小网站的图标。',
        1, 'samples/pictures/logo.gif', '2.0', '任何系统', '陈静',
        'http://www.example.com/pictures/', 'http://www.example.com/pictures/logo.gif');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('软件目录使用指南',
        (SELECT TypeID FROM SoftType WHERE TypeName = '网页'),
        '一页纸的目录使用指南：查找、添加和发布软件。
详细窗格把它作为网页显示。',
        1, 'samples/zh/guide.htm', '1.1', '任何网页浏览器', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/zh/guide.htm');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('双栏网页模板',
        (SELECT TypeID FROM SoftType WHERE TypeName = '网页模板'),
        '一个简洁的网页：顶部是标题栏，左边是菜单栏，
右边的主栏占据窗口的其余部分。
可以免费使用，换上自己的文字就行了。',
        1, 'samples/zh/template.html', '3.0', '任何网页浏览器', '刘洋',
        'http://www.example.net/templates/', 'http://www.example.net/templates/two-column.html');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Quillory 手册与常见问题',
        (SELECT TypeID FROM SoftType WHERE TypeName = '使用手册'),
        '把整个文件夹作为一个软件收录：简明用户手册和常见问题解答。
双击即可打开这个文件夹。',
        1, 'samples/zh/docs/{Dir}', '1.22a', '任何系统', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/zh/docs.zip');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('Quillory 更新说明',
        (SELECT TypeID FROM SoftType WHERE TypeName = '更新说明'),
        'Quillory 从第一个公开版本到 1.22a 版的变化，
以及已知的问题。',
        1, 'samples/zh/notes.txt', '1.22a', '任何系统', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/zh/notes.txt');

-- 一个 Flash 动画和一个 RTF 格式的文本，各有自己的预览。

INSERT INTO SoftType (TypeName, TypeIntro, FatherID)
VALUES ('Flash 动画', '由 Flash 播放器播放的小动画',
        (SELECT TypeID FROM SoftType WHERE TypeName = '多媒体'));

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('蓝色横幅',
        (SELECT TypeID FROM SoftType WHERE TypeName = 'Flash 动画'),
        '一个只有两帧的小 Flash 动画：蓝色的舞台上出现一个绿色方块。
详细信息窗格会播放它，下面的按钮可以在更大的窗口中打开。',
        0, 'samples/flash/banner.swf', '1.0', '任何有 Flash 播放器的系统', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/banner.swf');

INSERT INTO SoftDetail (SoftName, SoftChildID, SoftIntro, SoftSize, SoftAddress, SoftVersion,
                        SoftOS, SoftAuthor, SoftHomePage, SoftDownLoad)
VALUES ('格式化说明',
        (SELECT TypeID FROM SoftType WHERE TypeName = '更新说明'),
        '一个 RTF 格式的文本文件。
详细信息窗格会按格式显示它，包括粗体、斜体和下划线。',
        0, 'samples/rich/formatted.txt', '1.0', '任何系统', 'Quillory 开发组',
        'http://www.example.com/quillory/', 'http://www.example.com/quillory/formatted.txt');
