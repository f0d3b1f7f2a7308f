/*
 * Supplies the CSS text that the WebDocument constructor loads into its litehtml context before it
 * parses a page, so that the page's own rules are applied on top of these. The text is read again
 * for each new document.
 */
#include "platform/ui/web/WebDefaultStyle.h"

namespace ui::web {

// The raw string runs to )css", so the parentheses and quotes of a rule need no escapes. Margins
// in em count from the element's own font size: an h1 inside 16px text has 32px letters, and its
// 0.67em margin comes to about 21px. Nested lists win by the number of elements in the selector,
// not by their order here: ul ul ul (square) beats ul ul (circle), which beats ul (disc). h4 sets
// no font size and so keeps its parent's.
const char* const defaultStyleSheet = R"css(
html { display: block; position: relative; }
head, title, meta, link, style, script, template, noscript { display: none; }
body { display: block; margin: 8px; }

p, div, section, article, header, footer, nav, aside, main, figure, figcaption, address,
blockquote, center, form, hr, pre, dl, dt, dd { display: block; }
p, dl, blockquote, figure, pre { margin-top: 1em; margin-bottom: 1em; }
blockquote, figure { margin-left: 40px; margin-right: 40px; }
dd { margin-left: 40px; }
center { text-align: center; }
pre { white-space: pre; font-family: monospace; }
code, kbd, samp, tt { font-family: monospace; }
hr { border-style: inset; border-width: 1px; margin: 0.5em auto; color: gray; }

h1, h2, h3, h4, h5, h6 { display: block; font-weight: bold; }
h1 { font-size: 2em; margin: 0.67em 0; }
h2 { font-size: 1.5em; margin: 0.83em 0; }
h3 { font-size: 1.17em; margin: 1em 0; }
h4 { margin: 1.33em 0; }
h5 { font-size: 0.83em; margin: 1.67em 0; }
h6 { font-size: 0.67em; margin: 2.33em 0; }

b, strong, th { font-weight: bold; }
i, em, cite, var, dfn { font-style: italic; }
u, ins { text-decoration: underline; }
s, strike, del { text-decoration: line-through; }
small { font-size: smaller; }
big { font-size: larger; }
sub { vertical-align: sub; font-size: smaller; }
sup { vertical-align: super; font-size: smaller; }
a[href] { color: #0000ee; text-decoration: underline; cursor: pointer; }

ul, ol, menu, dir { display: block; margin-top: 1em; margin-bottom: 1em; padding-left: 40px; }
ul, menu, dir { list-style-type: disc; }
ol { list-style-type: decimal; }
ul ul, ol ul { list-style-type: circle; }
ul ul ul, ol ul ul, ul ol ul { list-style-type: square; }
ul ul, ul ol, ol ol, ol ul { margin-top: 0; margin-bottom: 0; }
li { display: list-item; }

img { display: inline-block; }
br { display: block; }

table { display: table; border-collapse: separate; border-spacing: 2px; }
caption { display: table-caption; text-align: center; }
thead { display: table-header-group; vertical-align: middle; }
tbody { display: table-row-group; vertical-align: middle; }
tfoot { display: table-footer-group; vertical-align: middle; }
tr { display: table-row; vertical-align: inherit; }
td, th { display: table-cell; vertical-align: inherit; padding: 1px; }
th { text-align: center; }
col { display: table-column; }
colgroup { display: table-column-group; }
)css";

} // namespace ui::web
