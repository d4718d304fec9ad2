# key protection sources
