#pragma once

namespace ui {

// How a cell lays out its labels: the text alone beside the image, the text with a smaller
// detail text below it, or the text at the left with the detail text at the right end.
enum class TableViewCellStyle { Default, Subtitle, Value1 };

// The mark at a cell's right end.
enum class TableViewCellAccessory { None, DisclosureIndicator, Checkmark };

// How a touched or selected cell shows it: not at all, in blue or in grey (a selected
// background view set on the cell takes the place of the colour).
enum class TableViewCellSelectionStyle { None, Blue, Gray };

// What editing offers on a row.
enum class TableViewCellEditingStyle { None, Delete };

} // namespace ui
