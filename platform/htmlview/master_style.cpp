/*
 * Holds the style sheet that every page is laid out on top of, as one CSS text. It hides the head
 * and script parts, gives blocks, lists, list items and tables their display kinds, and draws form
 * controls as plain bordered boxes.
 */
#include "htmlview/master_style.h"

namespace ce::htmlview {

// Sizes are relative to the body's 12px text: an h2 at 1.5em is 18px, a paragraph's 0.6em top and
// bottom margins are 7.2px, and a line is 1.2 times its text, which is 14.4px at body size. Lists
// and definition details are indented a fixed 20px, block quotes 16px on each side, and inputs are
// at least 48px wide and 14px tall.
const char kMasterStyle[] = R"CSS(
html { display: block; background-color: white; color: black; }
head, script, style, title, meta, link, noscript, template { display: none; }
body { display: block; margin: 4px; font-family: Tahoma; font-size: 12px; line-height: 1.2; }
p, dl, pre, blockquote, address, center, form, fieldset, figure, hr { display: block; }
p, dl, pre, blockquote, figure { margin-top: 0.6em; margin-bottom: 0.6em; }
div, section, article, header, footer, nav, main, aside { display: block; }
h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; margin-top: 0.5em; margin-bottom: 0.4em; }
h1 { font-size: 2em; }
h2 { font-size: 1.5em; }
h3 { font-size: 1.17em; }
h4 { font-size: 1em; }
h5 { font-size: 0.83em; }
h6 { font-size: 0.67em; }
b, strong, th { font-weight: bold; }
i, em, cite, var, dfn, address { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
tt, code, kbd, samp, pre { font-family: monospace; }
pre { white-space: pre; }
small { font-size: 0.83em; }
big { font-size: 1.17em; }
sub { vertical-align: sub; font-size: 0.83em; }
sup { vertical-align: super; font-size: 0.83em; }
center { text-align: center; }
blockquote { margin-left: 16px; margin-right: 16px; }
a:link, a { color: #0000C0; text-decoration: underline; }
img { display: inline-block; }
hr { border-top: 1px solid black; margin-top: 4px; margin-bottom: 4px; height: 0; }
ul, ol, menu, dir { display: block; margin-top: 0.4em; margin-bottom: 0.4em; padding-left: 20px; }
ul { list-style-type: disc; }
ol { list-style-type: decimal; }
li { display: list-item; }
dd { display: block; margin-left: 20px; }
dt { display: block; font-weight: bold; }
table { display: table; border-spacing: 2px; border-collapse: separate; }
thead { display: table-header-group; }
tbody { display: table-row-group; }
tfoot { display: table-footer-group; }
tr { display: table-row; }
td, th { display: table-cell; padding: 1px; vertical-align: inherit; }
caption { display: table-caption; text-align: center; }
br { display: block; }
input, select, textarea, button { display: inline-block; border: 1px solid black; min-width: 48px; height: 14px; margin: 1px; }
input[type="hidden"] { display: none; }
)CSS";

}  // namespace ce::htmlview
