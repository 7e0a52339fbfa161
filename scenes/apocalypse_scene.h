// "apocalypseScene": zombie mode at dusk. Zombies climb out of a strip of graveyard earth
// across the pitch, 7.5 m in front of the player, and walk at him; he shoots them down with
// balls from the hand buttons (or, head-only, heads the drop machines' balls). A goal behind
// them still counts. The score hangs above the graveyard; the restart prompt ("Button") comes
// up when a game ends, "BackButton" returns to the menu.
#pragma once

class Engine;

void BuildApocalypseScene();
void RegisterApocalypseScene(Engine& engine);
