/*
 * Builds a cabinet file in memory for the tests. Every member is added to one uncompressed folder,
 * the cabinet is written to a resizable memory stream, and the stream's bytes are copied out. If
 * writing fails, the result is an empty string.
 */
#include "cabinet_files.h"

#include <libgcab.h>

namespace ce::install::testing {

std::string MakeCabinet(const std::vector<std::pair<std::string, std::string>>& members) {
  GCabCabinet* cabinet = gcab_cabinet_new();
  GCabFolder* folder = gcab_folder_new(GCAB_COMPRESSION_NONE);
  for (const auto& [name, bytes] : members) {
    GBytes* data = g_bytes_new(bytes.data(), bytes.size());
    GCabFile* file = gcab_file_new_with_bytes(name.c_str(), data);
    gcab_folder_add_file(folder, file, FALSE, nullptr, nullptr);
    g_object_unref(file);
    g_bytes_unref(data);
  }
  gcab_cabinet_add_folder(cabinet, folder, nullptr);
  GOutputStream* out = g_memory_output_stream_new_resizable();
  std::string written;
  if (gcab_cabinet_write_simple(cabinet, out, nullptr, nullptr, nullptr, nullptr)) {
    // The stream is closed before its buffer is read, so all of the written bytes are in it.
    g_output_stream_close(out, nullptr, nullptr);
    auto* memory = G_MEMORY_OUTPUT_STREAM(out);
    written.assign(static_cast<const char*>(g_memory_output_stream_get_data(memory)),
                   g_memory_output_stream_get_data_size(memory));
  }
  g_object_unref(out);
  g_object_unref(folder);
  g_object_unref(cabinet);
  return written;
}

}  // namespace ce::install::testing
