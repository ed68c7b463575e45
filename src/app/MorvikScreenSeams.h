#pragma once

// Connects the screens of one subsystem that open screens of another (the gallery's
// project screen, the render result's publish choice), so that neither links the other.
// Called once at launch, before the window shows.
namespace MorvikScreenSeams {
void install();
}
