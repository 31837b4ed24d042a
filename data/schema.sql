-- The catalogue: soft types in a tree and the softs filed under them.
-- Keys are numbered by the database from 1 and never reused; every text
-- column holds a value, the empty text by default. Type and soft names
-- compare without regard to the letter case of A to Z, as LIKE does;
-- addresses compare exactly, as paths do.

CREATE TABLE SoftType (
    TypeID    INTEGER PRIMARY KEY AUTOINCREMENT,
    TypeName  TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    TypeIntro TEXT NOT NULL DEFAULT '',
    FatherID  INTEGER NOT NULL DEFAULT 0
);

CREATE TABLE SoftDetail (
    SoftID       INTEGER PRIMARY KEY AUTOINCREMENT,
    SoftName     TEXT NOT NULL DEFAULT '' COLLATE NOCASE,
    SoftChildID  INTEGER NOT NULL DEFAULT 0,
    SoftIntro    TEXT NOT NULL DEFAULT '',
    SoftSize     INTEGER NOT NULL DEFAULT 0,
    SoftAddress  TEXT NOT NULL DEFAULT '',
    SoftVersion  TEXT NOT NULL DEFAULT '',
    SoftOS       TEXT NOT NULL DEFAULT '',
    SoftAuthor   TEXT NOT NULL DEFAULT '',
    SoftHomePage TEXT NOT NULL DEFAULT '',
    SoftDownLoad TEXT NOT NULL DEFAULT ''
);

CREATE INDEX SoftTypeFatherID ON SoftType (FatherID);
CREATE INDEX SoftDetailSoftChildID ON SoftDetail (SoftChildID);

-- The editors store the size box as typed; a blank or a text that is no
-- whole number becomes a whole number (0 when it holds no digits).
CREATE TRIGGER SoftDetailSizeOnInsert AFTER INSERT ON SoftDetail
WHEN typeof(NEW.SoftSize) <> 'integer'
BEGIN
    UPDATE SoftDetail SET SoftSize = CAST(NEW.SoftSize AS INTEGER) WHERE SoftID = NEW.SoftID;
END;

CREATE TRIGGER SoftDetailSizeOnUpdate AFTER UPDATE OF SoftSize ON SoftDetail
WHEN typeof(NEW.SoftSize) <> 'integer'
BEGIN
    UPDATE SoftDetail SET SoftSize = CAST(NEW.SoftSize AS INTEGER) WHERE SoftID = NEW.SoftID;
END;
