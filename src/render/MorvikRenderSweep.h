#pragma once

#include <QStringList>

class ProjectRecord;

// The tidy-up of what killed renders and soundtrack passes left in the projects'
// "rendered" folders (see MorvikRenderOutput::sweepTemporaryFiles). Main thread: it
// reads the clip records.
namespace MorvikRenderSweep {

// The file names of the project's clip movies and thumbnails.
QStringList recordedFileNames(const ProjectRecord& project);

// Sweeps the "rendered" folder of every stored project; run once a run, as the store
// opens. A store that cannot be read sweeps nothing.
void sweepAllProjects();

}  // namespace MorvikRenderSweep
