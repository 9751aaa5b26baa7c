// The framework's own texts: what its validation and error boxes say. The application's
// messages live in its string table; these belong to the framework and read the same in
// every program built on it.
#pragma once

namespace ce::fw {

inline constexpr char16_t kEnterIntegerText[] = u"Please enter an integer.";
inline constexpr char16_t kEnterIntegerBetweenText[] = u"Please enter an integer between %d and %d.";
inline constexpr char16_t kEnterPositiveIntegerText[] = u"Please enter a positive integer.";
inline constexpr char16_t kEnterUnsignedBetweenText[] = u"Please enter an integer between %u and %u.";
inline constexpr char16_t kEnterAtMostCharactersText[] = u"Please enter no more than %d characters.";

// The standard error box of an exception that carries no text of its own.
inline constexpr char16_t kOutOfMemoryText[] = u"Out of memory.";
inline constexpr char16_t kNoErrorMessageText[] = u"No error message is available.";

}  // namespace ce::fw
