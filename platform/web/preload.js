// Before main runs, the page fetches the particle image that lies beside it and
// has the browser decode it (emscripten_get_preloaded_image_data takes it then).
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  FS.createPreloadedFile('/', 'particle2.png', 'particle2.png', true, false);
});
