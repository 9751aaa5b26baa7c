/*
 * Loads the text formatting from the profile's "Text Format" section. Each number is read with the
 * struct's own initial value as the fallback, so a missing value keeps that default, and the tab
 * list is taken as whatever block is stored.
 */
#include "app/textmode/text_format_settings.h"

namespace vostrel {

TextFormatSettings ReadTextFormatSettings(const ce::fw::Profile& profile) {
  namespace keys = text_format_keys;
  TextFormatSettings settings;
  // GetInt takes and returns int, so the DWORD default is cast in; a negative stored value wraps
  // to a large DWORD when it is assigned back to a field.
  auto read = [&](std::u16string_view key, DWORD default_value) {
    return profile.GetInt(kTextFormatSection, key, static_cast<int>(default_value));
  };
  settings.font = read(keys::kFont, settings.font);
  settings.left_position = read(keys::kLeftPosition, settings.left_position);
  settings.width = read(keys::kWidth, settings.width);
  settings.height = read(keys::kHeight, settings.height);
  settings.charset = read(keys::kCharset, settings.charset);
  settings.space = read(keys::kSpace, settings.space);
  settings.left_space = read(keys::kLeftSpace, settings.left_space);
  settings.bold = read(keys::kBold, settings.bold);
  settings.underline = read(keys::kUnderline, settings.underline);
  settings.double_width = read(keys::kDoubleWidth, settings.double_width);
  settings.double_height = read(keys::kDoubleHeight, settings.double_height);
  // This value has no fallback: the optional stays empty when the value is missing, and a block of
  // any length is kept as read.
  settings.tabulators = profile.GetBinary(kTextFormatSection, keys::kTabulators);
  return settings;
}

}  // namespace vostrel
