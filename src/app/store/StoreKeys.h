/*
 * Holds the names that the model definition and the record accessors share, as compile-time
 * constants.
 */
#pragma once

#include <QLatin1String>

// Entity, attribute and relationship names of the "Morvik" model, as stored.
namespace StoreKeys {

// Changing the text of a key changes the stored schema, so kModelVersion has to be raised with it.
inline constexpr QLatin1String Projects{"Projects"};
inline constexpr QLatin1String Frames{"Frames"};
inline constexpr QLatin1String Rendered{"Rendered"};

inline constexpr QLatin1String title{"title"};
// Used by all three entities, each with its own attribute of this name.
inline constexpr QLatin1String timestamp{"timestamp"};
inline constexpr QLatin1String resolution{"resolution"};
inline constexpr QLatin1String directory{"directory"};
inline constexpr QLatin1String thumbpath{"thumbpath"};
inline constexpr QLatin1String filename{"filename"};
inline constexpr QLatin1String filepath{"filepath"};
inline constexpr QLatin1String quality{"quality"};
inline constexpr QLatin1String duration{"duration"};
inline constexpr QLatin1String framerate{"framerate"};
inline constexpr QLatin1String uploadpath{"uploadpath"};

inline constexpr QLatin1String frames{"frames"};
// Differs from the entity name Rendered only in case: this is a project's link to its clips.
inline constexpr QLatin1String rendered{"rendered"};
inline constexpr QLatin1String project{"project"};

}  // namespace StoreKeys
