// Stands for the machine beneath the tools.
