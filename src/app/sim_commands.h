// The game's own commands of petek-sim's script language (board cells, drags, ads, the
// network) on top of the driver's, shared by petek-sim and the script reader's fuzz target.
#pragma once

namespace petek {

class Application;
class Driver;

// Plugs the driver into the application: its frame step, the saved-state hooks, and the
// commands that know the game (docs/SCRIPTING.md).
void addGameCommands(Driver& driver, Application& app);

} // namespace petek
