// Placeholder until the mouse unit is written.
