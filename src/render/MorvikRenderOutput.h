#pragma once

#include <QString>

// Where a render writes its movie: the project's "rendered" folder, under the typed
// name or "Rendered Clip", made unique with " 1", " 2" ... before the extension.
namespace MorvikRenderOutput {

// ".mp4" for the encoder "mp4", ".mov" for "mov", empty for anything else.
QString extensionForEncoder(const QString& encoder);

// The typed name when it is usable as one file-name component, else the localised
// "Rendered Clip". A name with a path separator, ".", or ".." is refused (logged).
QString baseName(const QString& typedName);

// The first free path in `folder` among base + extension, then "base 1" + extension,
// "base 2" + extension ...
QString uniqueMoviePath(const QString& folder, const QString& base, const QString& extension);

}  // namespace MorvikRenderOutput
