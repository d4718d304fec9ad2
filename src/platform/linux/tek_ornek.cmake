# single-instance guard sources
