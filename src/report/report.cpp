// Layout report.
