#include "app/shell/file_pickers.h"

#include <unordered_set>

#include "app/res/main_dialog_ids.h"
#include "ce/files.h"
#include "ce/text.h"

namespace vostrel {
namespace {

constexpr const char16_t* kWordExtensions[] = {u".psw", u".pwd", u".pwi", u".rtf", u".doc", u".txt"};
constexpr const char16_t* kHtmlExtensions[] = {u".htm", u".html"};
constexpr const char16_t* kTextExtensions[] = {u".txt"};
constexpr const char16_t* kPictureExtensions[] = {u".bmp", u".2bp", u".gif", u".jpg",
                                                  u".jpeg", u".jpe", u".xbm", u".png"};

const FilePicker kPickers[] = {
    {FileKind::Word, res::kWordPicker, kWordExtensions, u"", u"Rtf"},
    {FileKind::Html, res::kHtmlPicker, kHtmlExtensions, u"file://", u"Html"},
    {FileKind::Text, res::kTextPicker, kTextExtensions, u"", u"Text"},
    {FileKind::Picture, res::kPicturePicker, kPictureExtensions, u"", u"Pic"},
};

constexpr DWORD kHidden = 0x2;
constexpr DWORD kFolder = 0x10;
// The deepest folder a handheld path can name: each level takes a separator and a character.
constexpr int kMaxFolderDepth = MAX_PATH / 2;

std::u16string Folded(std::u16string text) {
  CharLowerBuffW(text.data(), static_cast<DWORD>(text.size()));
  return text;
}

std::u16string ListText(HWND list, int index) {
  LRESULT length = SendMessageW(list, CB_GETLBTEXTLEN, index, 0);
  if (length == CB_ERR || length < 0) return {};
  std::u16string text(static_cast<size_t>(length) + 1, u'\0');
  SendMessageW(list, CB_GETLBTEXT, index, reinterpret_cast<LPARAM>(text.data()));
  text.resize(static_cast<size_t>(length));
  return text;
}

// The texts the list holds, as its exact-text search compares them (without regard to case):
// a walk adds thousands of entries, and asking the list for each would cost a pass over all
// of them every time.
class ListedTexts {
 public:
  explicit ListedTexts(HWND list) {
    LRESULT count = SendMessageW(list, CB_GETCOUNT, 0, 0);
    for (int i = 0; i < count; ++i) texts_.insert(Folded(ListText(list, i)));
  }
  // False when the text was there already.
  bool Add(const std::u16string& text) { return texts_.insert(Folded(text)).second; }

 private:
  std::unordered_set<std::u16string> texts_;
};

void AddFile(HWND list, ListedTexts& listed, const std::u16string& text, DWORD object_id) {
  if (!listed.Add(text)) return;
  LRESULT index = SendMessageW(list, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text.c_str()));
  if (index >= 0) SendMessageW(list, CB_SETITEMDATA, index, object_id);
}

// The folders one walk has searched, by the store's object identifier, which the device and
// inode of the folder's file make. "\Documents" leads into the user's own folder, where links
// may lead back up the tree or into each other: each folder is searched once, under the first
// path that reaches it, so that no link loop or web of links keeps the walk going.
using SearchedFolders = std::unordered_set<DWORD>;

void Walk(HWND list, ListedTexts& listed, SearchedFolders& searched, std::u16string_view folder, int depth,
          std::span<const char16_t* const> extensions, std::u16string_view prefix) {
  std::u16string own_path = std::u16string(folder) + u"\\";
  WIN32_FIND_DATAW found{};
  // One search per extension, so that only the files a picker can list are looked at.
  for (const char16_t* extension : extensions) {
    std::u16string pattern = own_path + u"*" + extension;
    HANDLE search = FindFirstFileW(pattern.c_str(), &found);
    if (search == INVALID_HANDLE_VALUE) continue;
    do {
      found.cFileName[MAX_PATH - 1] = 0;
      std::u16string_view name = found.cFileName;
      if (found.dwFileAttributes & (kHidden | kFolder)) continue;
      uint64_t size = (static_cast<uint64_t>(found.nFileSizeHigh) << 32) | found.nFileSizeLow;
      if (size == 0 || !HasExtension(name, extension)) continue;
      AddFile(list, listed, std::u16string(prefix) + own_path + std::u16string(name), found.dwOID);
    } while (FindNextFileW(search, &found));
    FindClose(search);
  }

  std::u16string every_folder = own_path + u"*";
  HANDLE search = FindFirstFileExW(every_folder.c_str(), FindExInfoStandard, &found, FindExSearchLimitToDirectories,
                                   nullptr, 0);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    found.cFileName[MAX_PATH - 1] = 0;
    std::u16string_view name = found.cFileName;
    if (!(found.dwFileAttributes & kFolder) || (found.dwFileAttributes & kHidden)) continue;
    if (name == u"." || name == u"..") continue;
    if (depth >= kMaxFolderDepth || !searched.insert(found.dwOID).second) continue;
    Walk(list, listed, searched, own_path + std::u16string(name), depth + 1, extensions, prefix);
  } while (FindNextFileW(search, &found));
  FindClose(search);
}

}  // namespace

const FilePicker& PickerFor(FileKind kind) {
  for (const FilePicker& picker : kPickers)
    if (picker.kind == kind) return picker;
  return kPickers[0];
}

const FilePicker* PickerForList(int list_id) {
  for (const FilePicker& picker : kPickers)
    if (picker.list_id == list_id) return &picker;
  return nullptr;
}

bool HasExtension(std::u16string_view name, std::u16string_view extension) {
  if (name.size() < extension.size()) return false;
  std::u16string_view end = name.substr(name.size() - extension.size());
  for (size_t i = 0; i < end.size(); ++i)
    if (towlower(end[i]) != towlower(extension[i])) return false;
  return true;
}

void ListMatchingFiles(HWND list, std::u16string_view folder, std::span<const char16_t* const> extensions,
                       std::u16string_view prefix) {
  ListedTexts listed(list);
  SearchedFolders searched;
  Walk(list, listed, searched, folder, 0, extensions, prefix);
}

}  // namespace vostrel
