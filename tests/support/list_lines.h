// The lines of a written list, and the lines a sysop should find in it, for
// tests that compare whole lists line by line.
#pragma once

#include <initializer_list>
#include <string>
#include <vector>

namespace tessarv::testing {

using Lines = std::vector<std::string>;

// The lines of a CR LF text; a last line without CR LF fails the test.
Lines splitCrLf(const std::string& text);

// "MM-DD-YY" of a file's modification time, as the lists show it.
std::string shortDateOfFile(const std::string& path);

// An entry line: name, date, size in seven columns, description.
std::string entry(const std::string& name, const std::string& date, long long size,
                  const std::string& description);

// A description continuation line: 34 blanks and the text.
std::string continuation(const std::string& text);

// The built-in area header block.
Lines block(bool newFiles, const std::string& description, const std::string& files,
            const std::string& downloads, const std::string& bytes);

// Checks the banner's form and the footer, and gives the lines between them.
Lines body(const std::string& list, std::size_t headerLines = 0);

// The parts one after the other, as a list's lines follow each other.
Lines joined(std::initializer_list<Lines> parts);

}  // namespace tessarv::testing
