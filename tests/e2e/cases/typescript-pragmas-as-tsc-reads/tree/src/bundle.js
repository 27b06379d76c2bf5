let n = 1;
n = "s";
// @ts-nocheck
n = "t";
