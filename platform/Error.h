#pragma once

#include <stdexcept>
#include <string>

namespace platform {

// Base of every error the core and the platform layers throw. Its text is
// what the user reads in the error box.
class Error : public std::runtime_error {
public:
    explicit Error(const std::string& text) : std::runtime_error(text) {}
};

// The catalogue database: connecting, a refused or failing statement, a
// missing or NULL field.
class DbError : public Error {
public:
    using Error::Error;
};

// A profile (INI) write the system refused, or a value that cannot be stored.
class IniWriteError : public Error {
public:
    using Error::Error;
};

// A colour text that is neither a colour name nor a number.
class ColourError : public Error {
public:
    using Error::Error;
};

// A file that cannot be opened, created, read or written.
class FileError : public Error {
public:
    using Error::Error;
};

}  // namespace platform
