// Applying a parsed .reg file: one write transaction, rolled back at the first failure.
#include "registry/reg_file.h"

namespace ce::registry {
namespace {

// Turns the store's error code into the message for RegFileProblem; unknown codes keep their
// number.
std::string Describe(DWORD code) {
  switch (code) {
    case ERROR_INVALID_PARAMETER: return "the registry refused the key or value";
    case ERROR_DISK_FULL: return "the disk is full";
    case ERROR_REGISTRY_CORRUPT: return "the registry file is damaged";
    default: return "the registry could not be written (error " + std::to_string(code) + ")";
  }
}

}  // namespace

// Parsing returns before the transaction opens, so a malformed file never reaches the store; a
// store failure is blamed on the line of the operation being applied.
Status ImportRegText(RegistryStore& store, std::string_view bytes, RegFileProblem* problem) {
  std::vector<RegOperation> operations = CE_TRY(ParseRegText(bytes, problem));
  size_t failed_line = 0;
  Status applied = store.Transact(RegistryStore::Access::Write, [&](RegistrySession& session) -> Status {
    // The parser refuses values before the first key and after a key deletion, so current is set
    // by an OpenKey before any value operation uses it.
    KeyId current = 0;
    for (const RegOperation& operation : operations) {
      failed_line = operation.line;
      switch (operation.kind) {
        case RegOperation::Kind::OpenKey:
          current = CE_TRY(session.CreatePath(static_cast<KeyId>(operation.key.root),
                                              operation.key.names, nullptr));
          break;
        case RegOperation::Kind::DeleteKey: {
          Result<KeyId> doomed =
              session.OpenPath(static_cast<KeyId>(operation.key.root), operation.key.names);
          // A key that is already gone is not an error; DeleteValue below treats a missing value
          // the same way.
          if (doomed.code() == ERROR_FILE_NOT_FOUND) break;  // already gone
          CE_TRY_STATUS(session.DeleteTree(CE_TRY(std::move(doomed))));
          current = 0;
          break;
        }
        case RegOperation::Kind::SetValue:
          CE_TRY_STATUS(session.SetValue(current, operation.name, operation.type, operation.data));
          break;
        case RegOperation::Kind::DeleteValue: {
          Status deleted = session.DeleteValue(current, operation.name);
          if (!deleted.ok() && deleted.code() != ERROR_FILE_NOT_FOUND) return deleted;
          break;
        }
      }
    }
    return Ok();
  });
  // failed_line holds the last operation started, which is the one that failed.
  if (!applied.ok() && problem) *problem = {failed_line, Describe(applied.code())};
  return applied;
}

}  // namespace ce::registry
