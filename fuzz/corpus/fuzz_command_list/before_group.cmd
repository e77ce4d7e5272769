1,:Run,,starts
2,G,,group
