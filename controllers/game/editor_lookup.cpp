// The editor's name and candidate paths, from the lookup every program of the project shares.
#include "editor_lookup.h"

#include "program_lookup.h"

namespace tessary {

std::string EditorProgramName(bool windows) { return ProgramFileName("LATTICE", windows); }

std::vector<std::string> EditorCandidates(std::string_view programDirectory,
                                          std::string_view searchPath, bool windows) {
    return ProgramCandidates(EditorProgramName(windows), programDirectory, searchPath, windows);
}

}  // namespace tessary
