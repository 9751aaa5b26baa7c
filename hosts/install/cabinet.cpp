/*
 * Turns a cabinet's bytes into named members held in memory, using libgcab. The size and "MSCF"
 * signature are checked first, then the cabinet is loaded from a memory stream and its files are
 * gathered across every folder. Names, duplicates and sizes are checked before anything is
 * written. Only then are the files extracted into a scratch folder and read back one by one, and
 * the folder is removed when ReadCabinet returns. FindMember then looks members up by name,
 * ignoring letter case.
 */
#include "hosts/install/cabinet.h"

#include <libgcab.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <strings.h>

namespace ce::install {
namespace {

namespace fs = std::filesystem;

// Unrefs the GObject when it goes out of scope, so each early return releases what was made.
template <class T>
struct GObjectRef {
  T* object = nullptr;
  ~GObjectRef() {
    if (object) g_object_unref(object);
  }
};

// The files of every folder of the cabinet, in order.
std::vector<GCabFile*> ListFiles(GCabCabinet* cabinet) {
  // Only the GSList is freed here, not the files, so the GCabFile pointers belong to the cabinet
  // and are used only while it lives.
  std::vector<GCabFile*> files;
  GPtrArray* folders = gcab_cabinet_get_folders(cabinet);
  for (guint i = 0; folders && i < folders->len; ++i) {
    GSList* list = gcab_folder_get_files(GCAB_FOLDER(g_ptr_array_index(folders, i)));
    for (GSList* item = list; item; item = item->next) files.push_back(GCAB_FILE(item->data));
    g_slist_free(list);
  }
  return files;
}

// Runs before extraction, so nothing is written for a refused cabinet. Names are compared after
// ASCII lowercasing, matching FindMember, so "A.TXT" and "a.txt" count as a duplicate. The running
// total is checked after each member.
Status CheckMembers(const std::vector<GCabFile*>& files) {
  if (files.size() > kMostMembers) return Error{ERROR_BAD_LENGTH};
  std::set<std::string> seen;
  size_t total = 0;
  for (GCabFile* file : files) {
    const char* name = gcab_file_get_name(file);
    if (!name || !IsPlainMemberName(name)) return Error{ERROR_INVALID_DATA};
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!seen.insert(folded).second) return Error{ERROR_INVALID_DATA};
    size_t size = gcab_file_get_size(file);
    if (size > kMostMemberBytes) return Error{ERROR_BAD_LENGTH};
    total += size;
    if (total > kMostMembersBytes) return Error{ERROR_BAD_LENGTH};
  }
  return Ok();
}

// Extraction writes files: it goes into a private folder of our own, removed afterwards.
struct ScratchFolder {
  fs::path path;
  // mkdtemp fills in the XXXXXX; if it fails, path stays empty and ReadCabinet gives
  // ERROR_CANTWRITE.
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "ce-cabinet-XXXXXX").string();
    if (mkdtemp(pattern.data())) path = pattern;
  }
  ~ScratchFolder() {
    std::error_code ec;
    if (!path.empty()) fs::remove_all(path, ec);
  }
};

// Each file is extracted under its stored name, which CheckMembers has already limited to a plain
// name with no folder part.
gboolean ExtractUnderOwnName(GCabFile* file, gpointer) {
  gcab_file_set_extract_name(file, gcab_file_get_name(file));
  return TRUE;
}

}  // namespace

bool IsPlainMemberName(std::string_view name) {
  if (name.empty() || name.size() > kMostMemberNameChars) return false;
  // Any ".." anywhere is refused, even inside a name such as "a..b".
  if (name == "." || name == ".." || name.find("..") != std::string_view::npos) return false;
  for (char c : name) {
    unsigned char byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F || c == '/' || c == '\\' || c == ':') return false;
  }
  return true;
}

Result<std::vector<CabinetMember>> ReadCabinet(std::string_view bytes) {
  if (bytes.size() > kMostCabinetBytes) return Error{ERROR_BAD_LENGTH};
  if (bytes.size() < 4 || bytes.substr(0, 4) != "MSCF") return Error{ERROR_FILE_INVALID};
  // The stream reads the caller's bytes in place, so they must stay alive through extraction.
  GObjectRef<GInputStream> stream{g_memory_input_stream_new_from_data(bytes.data(), bytes.size(), nullptr)};
  GObjectRef<GCabCabinet> cabinet{gcab_cabinet_new()};
  GError* error = nullptr;
  if (!gcab_cabinet_load(cabinet.object, stream.object, nullptr, &error)) {
    g_clear_error(&error);
    return Error{ERROR_FILE_INVALID};
  }
  std::vector<GCabFile*> files = ListFiles(cabinet.object);
  CE_TRY_STATUS(CheckMembers(files));

  ScratchFolder scratch;
  if (scratch.path.empty()) return Error{ERROR_CANTWRITE};
  GObjectRef<GFile> folder{g_file_new_for_path(scratch.path.c_str())};
  if (!gcab_cabinet_extract_simple(cabinet.object, folder.object, ExtractUnderOwnName, nullptr, nullptr, &error)) {
    g_clear_error(&error);
    return Error{ERROR_FILE_INVALID};
  }
  std::vector<CabinetMember> members;
  for (GCabFile* file : files) {
    CabinetMember member{gcab_file_get_name(file), {}};
    std::ifstream in(scratch.path / member.name, std::ios::binary);
    if (!in) return Error{ERROR_FILE_INVALID};
    member.bytes.assign(std::istreambuf_iterator<char>(in), {});
    // A file whose size read back differs from the size the cabinet records refuses the whole
    // cabinet.
    if (member.bytes.size() != gcab_file_get_size(file)) return Error{ERROR_FILE_INVALID};
    members.push_back(std::move(member));
  }
  return members;
}

const CabinetMember* FindMember(const std::vector<CabinetMember>& members, std::string_view name) {
  for (const CabinetMember& member : members) {
    // Lengths are compared first, so a name that is only a prefix of another does not match.
    if (member.name.size() == name.size() && strncasecmp(member.name.data(), name.data(), name.size()) == 0)
      return &member;
  }
  return nullptr;
}

}  // namespace ce::install
