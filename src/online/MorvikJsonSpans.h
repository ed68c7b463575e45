#pragma once

#include <QByteArrayView>
#include <QList>
#include <optional>
#include <utility>

// A fast check of a whole JSON text (RFC 8259, UTF-8) whose top level is an array of
// objects, giving where each object lies in the text, so that a long list is read
// once quickly and each entry decoded only when it is shown. Nothing when the text is
// not valid JSON, not an array, has an element that is not an object, holds a number
// that is not finite as a double, or nests deeper than `maxDepth`. It reads JSON the
// way Qt's own parser does (control characters and unknown escapes pass inside
// strings, number parts may be empty, a leading byte order mark is skipped), so every
// object found here decodes with Qt and every list Qt reads is found.
namespace MorvikJsonSpans {

inline constexpr int maxDepth = 200;

// Start offset and length of each element.
using Spans = QList<std::pair<qsizetype, qsizetype>>;

std::optional<Spans> arrayOfObjects(QByteArrayView json);

}  // namespace MorvikJsonSpans
