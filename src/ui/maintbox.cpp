// Boxes and colours.
