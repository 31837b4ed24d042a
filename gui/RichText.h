#pragma once

// Text files for the detail pane: rich text through the unrtf program (RTF
// to HTML), run as a separate process with an argument list and a time
// limit; everything else, and rich text that unrtf cannot convert, as plain
// UTF-8 text. Only the first part of a large file is shown.

#include <QString>

class QTextEdit;

namespace gui {

// How long unrtf may take before it is stopped and the text shows plain.
inline constexpr int kRichTextTimeoutMs = 5000;
// How much of a text file the pane shows: the first megabyte. A longer file
// shows that much and a last line saying so.
inline constexpr qint64 kTextPreviewBytes = 1024 * 1024;
// The most HTML that unrtf may answer for that much rich text; a longer
// answer is not used and the text shows plain.
inline constexpr qint64 kRichTextHtmlBytes = 8 * 1024 * 1024;
// The line under a text shown only in part.
inline constexpr const char* kTextPreviewCutNote =
    "\u2026 (only the first 1 MB of this file is shown)";

// The HTML that unrtf makes of a rich-text file, or empty text when unrtf
// is missing, fails, says nothing, says too much or runs out of time. Of a
// file longer than kTextPreviewBytes only that first part goes to unrtf.
// The program is found on PATH; it runs in a temporary folder of its own,
// so pictures it writes out go nowhere else.
QString richTextToHtml(const QString& fileName, int timeoutMs = kRichTextTimeoutMs);

// Loads the first kTextPreviewBytes of a text file into the edit: formatted
// when they hold rich text and unrtf converts them, otherwise plain (invalid
// UTF-8 shows replacement characters); a longer file gets the note cutNote
// (in the chosen language) as its last line. Throws platform::FileError when
// the file cannot be read.
void loadTextFile(QTextEdit* edit, const QString& fileName,
                  const QString& cutNote = QString::fromUtf8(kTextPreviewCutNote));

}  // namespace gui
