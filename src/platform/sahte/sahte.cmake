# fake implementations (header-only)
