// Stands for the game's RAM names.
