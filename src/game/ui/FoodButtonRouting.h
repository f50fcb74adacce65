#pragma once
// What food does to the in-world button it lands on (Attractor::uiInteraction): press the
// button, then go where its object's name leads. "Campaign", "Battle Royal" and "BeachFatBalls"
// go through the scene's main UI controller (MainUi::current); "ResetPanel" restarts the
// active scene behind the transition curtain. Other names only press the button.
//
// Every ButtonGeneric installs the routing when it wakes. The hook is a Static, which the
// runtime resets when it starts and stops, so an initialiser run before main() would be wiped
// (and one in a static library might never be linked at all); installing it with the first
// button ties it to the scenes that need it. A program or test may install it itself as well.
// Main thread only.

namespace engine {
class Collider2D;
}

namespace game {

class Attractor;

// Sets Attractor::uiInteraction to RouteFoodToButton. Installing twice changes nothing.
void InstallFoodButtonRouting();

// Called by an attractor for a young burger or apple whose place lies inside `col`; does
// nothing when `col`'s object carries no ButtonGeneric.
void RouteFoodToButton(Attractor& food, engine::Collider2D& col);

}  // namespace game
