// Under node a program sees the host's environment, as it does natively (GTEST_FILTER leaves
// tests out); emscripten's runtime otherwise gives it a fixed one of its own. In a browser there
// is no host environment and nothing changes.
Module['preRun'] = Module['preRun'] || [];
Module['preRun'].push(function() {
  if (typeof process === 'object' && process.env) Object.assign(ENV, process.env);
});
