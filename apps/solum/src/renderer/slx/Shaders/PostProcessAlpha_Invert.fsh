float postProcessAlpha(float alpha) { return 1.0 - alpha; }
