#pragma once

// Text files for the detail pane: rich text through the unrtf program (RTF
// to HTML), run as a separate process with an argument list and a time
// limit; everything else, and rich text that unrtf cannot convert, as plain
// UTF-8 text.

#include <QString>

class QTextEdit;

namespace gui {

// How long unrtf may take before it is stopped and the text shows plain.
inline constexpr int kRichTextTimeoutMs = 5000;

// The HTML that unrtf makes of a rich-text file, or empty text when unrtf
// is missing, fails, says nothing or runs out of time. The program is found
// on PATH; it runs in a temporary folder of its own, so pictures it writes
// out go nowhere else.
QString richTextToHtml(const QString& fileName, int timeoutMs = kRichTextTimeoutMs);

// Loads a text file into the edit: formatted when it holds rich text and
// unrtf converts it, otherwise plain (invalid UTF-8 shows replacement
// characters). Throws platform::FileError when the file cannot be read.
void loadTextFile(QTextEdit* edit, const QString& fileName);

}  // namespace gui
