/*
 * Defines the single program-wide translation code page, which starts at zero.
 */
#include "app/textmode/translation_code_page.h"

namespace vostrel {

UINT g_translation_code_page = 0;

}  // namespace vostrel
