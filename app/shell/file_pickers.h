// The four file pickers of the main dialog: which files each lists, how an entry reads and
// where the last pick is remembered; and the search over the whole object store that fills
// them.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "ce/user.h"

namespace vostrel {

enum class FileKind { Word, Html, Text, Picture };

struct FilePicker {
  FileKind kind;
  WORD list_id;
  std::span<const char16_t* const> extensions;  // tried in this order
  std::u16string_view prefix;                   // put before the file's full path
  std::u16string_view value_name;               // in profile section "Main"
};

const FilePicker& PickerFor(FileKind kind);
// The picker whose list has that id, or null.
const FilePicker* PickerForList(int list_id);

// True when the name ends with the extension, without regard to letter case.
bool HasExtension(std::u16string_view name, std::u16string_view extension);

// Adds to the combo box one entry per non-empty, non-hidden file below `folder` ("" is the
// root) whose name ends in one of the extensions: the prefix and the file's full path, item
// data its object identifier, never the same text twice. Hidden folders are not entered; a
// folder that cannot be searched is skipped.
void ListMatchingFiles(HWND list, std::u16string_view folder, std::span<const char16_t* const> extensions,
                       std::u16string_view prefix);

}  // namespace vostrel
