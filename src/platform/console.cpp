// Console and clock services.
