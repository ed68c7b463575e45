/*
 * Builds the schema the store file is opened against: first three entities with their attributes,
 * then the two relationships that join them. Each entity is bound to its record class, which is
 * what lets the records cast the generic objects they get back without a check. The names come
 * from StoreKeys, the same constants the record accessors use, so both sides share one spelling.
 */
#include "app/store/MorvikStoreModel.h"

#include "app/store/FrameRecord.h"
#include "app/store/ProjectRecord.h"
#include "app/store/RenderedRecord.h"
#include "app/store/StoreKeys.h"

namespace {

// Raised with every change to entities or attributes; stores of another version are
// refused when opened.
constexpr int kModelVersion = 1;

}  // namespace

std::unique_ptr<platform::store::ManagedObjectModel> createMorvikStoreModel()
{
    using platform::store::AttributeType;
    auto model = std::make_unique<platform::store::ManagedObjectModel>(QStringLiteral("Morvik"), kModelVersion);

    // The references returned by addEntity are used again for the relationships below, after more
    // entities were added, so this relies on the model keeping its entities in place.
    platform::store::EntityDescription& projects = model->addEntity(StoreKeys::Projects);
    projects.setObjectClass<ProjectRecord>();
    projects.addAttribute(StoreKeys::title, AttributeType::String);
    projects.addAttribute(StoreKeys::timestamp, AttributeType::Date);
    projects.addAttribute(StoreKeys::resolution, AttributeType::String);
    projects.addAttribute(StoreKeys::directory, AttributeType::String);
    // The trailing true goes with a value that may be absent: ProjectRecord exposes thumbpath as a
    // std::optional, as RenderedRecord does with uploadpath.
    projects.addAttribute(StoreKeys::thumbpath, AttributeType::String, true);

    platform::store::EntityDescription& frames = model->addEntity(StoreKeys::Frames);
    frames.setObjectClass<FrameRecord>();
    frames.addAttribute(StoreKeys::filename, AttributeType::String);
    frames.addAttribute(StoreKeys::filepath, AttributeType::String);
    frames.addAttribute(StoreKeys::timestamp, AttributeType::Date);

    platform::store::EntityDescription& rendered = model->addEntity(StoreKeys::Rendered);
    rendered.setObjectClass<RenderedRecord>();
    rendered.addAttribute(StoreKeys::filename, AttributeType::String);
    rendered.addAttribute(StoreKeys::filepath, AttributeType::String);
    rendered.addAttribute(StoreKeys::thumbpath, AttributeType::String);
    rendered.addAttribute(StoreKeys::quality, AttributeType::String);
    rendered.addAttribute(StoreKeys::resolution, AttributeType::String);
    rendered.addAttribute(StoreKeys::duration, AttributeType::Float);
    rendered.addAttribute(StoreKeys::framerate, AttributeType::Int32);
    rendered.addAttribute(StoreKeys::timestamp, AttributeType::Date);
    rendered.addAttribute(StoreKeys::uploadpath, AttributeType::String, true);

    // Ordered, since ProjectRecord::frames() hands out the stills in capture order without sorting
    // them itself.
    model->addOneToMany(projects, StoreKeys::frames, frames, StoreKeys::project,
                        {.ordered = true, .ownerDeleteRule = platform::store::DeleteRule::Cascade});
    // Not declared ordered, so callers of rendered() should not count on a sequence.
    model->addOneToMany(projects, StoreKeys::rendered, rendered, StoreKeys::project,
                        {.ownerDeleteRule = platform::store::DeleteRule::Cascade});
    return model;
}
