// The exceptions that a handler may raise; the event binding turns each into the error box.
#pragma once

#include <stdexcept>
#include <string>

namespace ortex {

// Base of every error the program reports to the student. what() is UTF-8 text for the error box.
class EOrtexError : public std::runtime_error {
public:
    explicit EOrtexError(const std::string& message) : std::runtime_error(message) {}
};

// A file could not be read, created, written, closed or renamed.
class EFileError : public EOrtexError {
public:
    using EOrtexError::EOrtexError;
};

// A picture file exists but cannot be decoded (damaged, wrong kind, too large).
class EPictureError : public EFileError {
public:
    using EFileError::EFileError;
};

// A text does not convert to a number.
class EConvertError : public EOrtexError {
public:
    using EOrtexError::EOrtexError;
};

}  // namespace ortex
