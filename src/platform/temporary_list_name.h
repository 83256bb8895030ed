// The name of the hidden temporary file that holds a new list beside its
// final name until it takes that name, the same on every host so that a
// leftover of a run stopped outright is known for what it is.
#pragma once

#include <string>
#include <string_view>

namespace tessarv::platform {

// A fresh name for a temporary file of the list `name`: ".", the name,
// ".tessarv-" and six random letters or digits.
std::string temporaryListName(std::string_view name);

// True when `entry` is the name of a temporary file for the list `name`
// (see temporaryListName). Such a name never passes as a DOS name, and a
// lookup never finds it (it begins with ".").
bool isTemporaryOf(std::string_view entry, std::string_view name);

}  // namespace tessarv::platform
