#pragma once

#include <QString>

class QLabel;

// Helpers every subsystem uses: fitting a label's font to its text, and the memory
// statistics line of the diagnostics log.
class MorvikGeneralUtils {
public:
    MorvikGeneralUtils() = delete;

    // Gives the label its own font face at the largest point size from maxSize down to
    // minSize at which its text fits the label whole: wrapped by words within its width
    // when it wraps, else on one line; minSize when none does. The font is left as it is when maxSize < minSize.
    // Main thread only.
    static void resizeFontForLabel(QLabel* label, int maxSize, int minSize);

    // Shows `text` in a list row's label at whatever width the row gives it: the font
    // shrinks by up to three points (not below 7), then the text ends in an ellipsis;
    // the whole text is the tooltip. refitRowText does it again after a resize, for a
    // label that fitRowText has filled. Main thread only.
    static void fitRowText(QLabel* label, const QString& text);
    static void refitRowText(QLabel* label);

    // Logs "used: %u free: %u total: %u" (bytes, as unsigned 32-bit numbers) from the
    // kernel's page counts, or "Failed to fetch vm statistics". Any thread.
    static void print_free_memory();
    // The same from a file in /proc/meminfo's format.
    static void print_free_memory(const QString& memInfoPath);
};
