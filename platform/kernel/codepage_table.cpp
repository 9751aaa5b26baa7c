/*
 * Lists the byte code pages that can be converted, each with the name of the ICU converter that
 * does the work, in ascending order of page number. FindCodePage relies on that order for a binary
 * search, and KnownCodePages hands out the whole list. Two predicates state which pages refuse
 * conversion flags and which of those still accept the invalid-characters flag.
 */
#include "kernel/codepage_table.h"

#include <algorithm>

#include "ce/codepages.h"

namespace ce {

namespace {

// Pages that ICU has no table for (Mac Japanese, Johab, T.61, the 7-bit IA5 variants, ...)
// are left out, so that a page is offered only when text can really be converted into it.
// UTF-16 and UTF-32 (1200, 1201, 12000, 12001) are not byte code pages for these calls.
constexpr CodePageEntry kCodePages[] = {
    {37, "ibm-37_P100-1995"},
    {437, "ibm-437_P100-1995"},
    {500, "ibm-500_P100-1995"},
    {708, "ibm-1089_P100-1995"},
    {720, "ibm-720_P100-1997"},
    {737, "ibm-737_P100-1997"},
    {775, "ibm-775_P100-1996"},
    {850, "ibm-850_P100-1995"},
    {852, "ibm-852_P100-1995"},
    {855, "ibm-855_P100-1995"},
    {857, "ibm-857_P100-1995"},
    {858, "ibm-858_P100-1997"},
    {860, "ibm-860_P100-1995"},
    {861, "ibm-861_P100-1995"},
    {862, "ibm-862_P100-1995"},
    {863, "ibm-863_P100-1995"},
    {864, "ibm-864_X110-1999"},
    {865, "ibm-865_P100-1995"},
    {866, "ibm-866_P100-1995"},
    {869, "ibm-869_P100-1995"},
    {870, "ibm-870_P100-1995"},
    {874, "windows-874-2000"},
    {875, "ibm-875_P100-1995"},
    {932, "ibm-943_P15A-2003"},
    {936, "windows-936-2000"},
    {949, "windows-949-2000"},
    {950, "windows-950-2000"},
    {1026, "ibm-1026_P100-1995"},
    {1047, "ibm-1047_P100-1995"},
    {1140, "ibm-1140_P100-1997"},
    {1141, "ibm-1141_P100-1997"},
    {1142, "ibm-1142_P100-1997"},
    {1143, "ibm-1143_P100-1997"},
    {1144, "ibm-1144_P100-1997"},
    {1145, "ibm-1145_P100-1997"},
    {1146, "ibm-1146_P100-1997"},
    {1147, "ibm-1147_P100-1997"},
    {1148, "ibm-1148_P100-1997"},
    {1149, "ibm-1149_P100-1997"},
    {1250, "ibm-5346_P100-1998"},
    {1251, "ibm-5347_P100-1998"},
    {1252, "ibm-5348_P100-1997"},
    {1253, "ibm-5349_P100-1998"},
    {1254, "ibm-5350_P100-1998"},
    {1255, "ibm-9447_P100-2002"},
    {1256, "ibm-9448_X100-2005"},
    {1257, "ibm-9449_P100-2002"},
    {1258, "ibm-5354_P100-1998"},
    {10000, "macos-0_2-10.2"},
    {10006, "macos-6_2-10.4"},
    {10007, "macos-7_3-10.2"},
    {10029, "macos-29-10.2"},
    {10081, "macos-35-10.2"},
    {20127, "US-ASCII"},
    {20273, "ibm-273_P100-1995"},
    {20277, "ibm-277_P100-1995"},
    {20278, "ibm-278_P100-1995"},
    {20280, "ibm-280_P100-1995"},
    {20284, "ibm-284_P100-1995"},
    {20285, "ibm-285_P100-1995"},
    {20290, "ibm-290_P100-1995"},
    {20297, "ibm-297_P100-1995"},
    {20420, "ibm-420_X120-1999"},
    {20424, "ibm-424_P100-1995"},
    {20838, "ibm-838_P100-1995"},
    {20866, "ibm-878_P100-1996"},
    {20871, "ibm-871_P100-1995"},
    {20932, "euc-jp-2007"},
    {20936, "ibm-1383_P110-1999"},
    {21025, "ibm-1025_P100-1995"},
    {21866, "ibm-1168_P100-2002"},
    {28591, "ISO-8859-1"},
    {28592, "ibm-912_P100-1995"},
    {28593, "ibm-913_P100-2000"},
    {28594, "ibm-914_P100-1995"},
    {28595, "ibm-915_P100-1995"},
    {28596, "ibm-1089_P100-1995"},
    {28597, "ibm-9005_X110-2007"},
    {28598, "ibm-916_P100-1995"},
    {28599, "ibm-920_P100-1995"},
    {28605, "ibm-923_P100-1998"},
    {38598, "ibm-5012_P100-1999"},
    {50220, "ISO_2022,locale=ja,version=0"},
    {50221, "ISO_2022,locale=ja,version=3"},
    {50222, "ISO_2022,locale=ja,version=4"},
    {50225, "ISO_2022,locale=ko,version=0"},
    {50227, "ISO_2022,locale=zh,version=0"},
    {50229, "ISO_2022,locale=zh,version=1"},
    {50930, "ibm-930_P120-1999"},
    {50933, "ibm-933_P110-1995"},
    {50935, "ibm-935_P110-1999"},
    {50937, "ibm-937_P110-1999"},
    {50939, "ibm-939_P120-1999"},
    {51932, "euc-jp-2007"},
    {51936, "ibm-1383_P110-1999"},
    {51949, "ibm-970_P110_P110-2006_U2"},
    {51950, "euc-tw-2014"},
    {52936, "HZ"},
    {54936, "gb18030"},
    {57002, "ISCII,version=0"},
    {57003, "ISCII,version=1"},
    {57004, "ISCII,version=5"},
    {57005, "ISCII,version=6"},
    {57006, "ISCII,version=1"},
    {57007, "ISCII,version=4"},
    {57008, "ISCII,version=7"},
    {57009, "ISCII,version=8"},
    {57010, "ISCII,version=3"},
    {57011, "ISCII,version=2"},
    {CP_UTF7, "UTF-7"},
    {CP_UTF8, "UTF-8"},
};

}  // namespace

// The span points into the static table and stays valid for the whole life of the program.
std::span<const CodePageEntry> KnownCodePages() { return kCodePages; }

const CodePageEntry* FindCodePage(UINT code_page) {
  // lower_bound needs kCodePages sorted by number; an entry placed out of order would make lookups
  // near it miss.
  auto found = std::lower_bound(
      std::begin(kCodePages), std::end(kCodePages), code_page,
      [](const CodePageEntry& entry, UINT wanted) { return entry.code_page < wanted; });
  // lower_bound finds the first entry not below the wanted page, so the numbers must still be
  // compared: looking for 1000 lands on 1026 and gives null.
  if (found == std::end(kCodePages) || found->code_page != code_page) return nullptr;
  return found;
}

bool TakesNoConversionFlags(UINT code_page) {
  // The ranges take in the ISO-2022 entries 50220-50229 and the ISCII entries 57002-57011;
  // CP_SYMBOL counts here although it has no table entry.
  return code_page == CP_SYMBOL || (code_page >= 50220 && code_page <= 50229) ||
         code_page == 52936 || code_page == 54936 ||
         (code_page >= 57002 && code_page <= 57011) || code_page == CP_UTF7 ||
         code_page == CP_UTF8;
}

bool AcceptsInvalidCharsFlag(UINT code_page) {
  // Of the pages refusing flags, only UTF-8 and 54936 still accept the invalid-characters flag.
  return code_page == CP_UTF8 || code_page == 54936;
}

}  // namespace ce
