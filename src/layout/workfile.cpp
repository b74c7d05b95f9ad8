// Work file.
