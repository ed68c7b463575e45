/*
 * Maps each publish screen to the maker registered for it and holds the source of the logged-in
 * user id, both in function-local statics built on first use.
 */
#include "gallery/MorvikPublishDestinations.h"

#include <QHash>

namespace MorvikPublishDestinations {
namespace {

QHash<Screen, Factory>& factories()
{
    static QHash<Screen, Factory> registered;
    return registered;
}

std::function<int()>& loggedIdSource()
{
    static std::function<int()> source;
    return source;
}

}  // namespace

void setFactory(Screen screen, Factory factory)
{
    // An empty factory unregisters the screen, so `make` never finds an empty function to call.
    if (factory)
        factories().insert(screen, std::move(factory));
    else
        factories().remove(screen);
}

platform::ViewController* make(Screen screen, RenderedRecord* clip, int loggedId)
{
    const auto found = factories().constFind(screen);
    return found == factories().cend() ? nullptr : (*found)(clip, loggedId);
}

void setLoggedIdSource(std::function<int()> source)
{
    loggedIdSource() = std::move(source);
}

int getLoggedId()
{
    // The source is asked on each call and nothing is cached, so a log-in or log-out it reports
    // shows at once.
    return loggedIdSource() ? loggedIdSource()() : 0;
}

}  // namespace MorvikPublishDestinations
