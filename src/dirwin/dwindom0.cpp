// Directory window.
