// Before main runs, the page fetches the particle image that lies beside it and
// has the browser decode it (emscripten_get_preloaded_image_data takes it then).
// An image that is missing or cannot be decoded does not stop the start: the
// program finds no image and says so, as the desktop's does.
Module['preRun'] = [].concat(Module['preRun'] || []);
Module['preRun'].push(function () {
  var name = 'particle2.png';
  var done = function () { removeRunDependency(name); };
  addRunDependency(name);
  fetch(name).then(function (response) {
    if (!response.ok) throw new Error(response.status + ' ' + response.statusText);
    return response.arrayBuffer();
  }).then(function (bytes) {
    FS.createPreloadedFile('/', name, new Uint8Array(bytes), true, false, done, done);
  }).catch(function (error) {
    console.warn('particles: cannot fetch ' + name + ': ' + error.message);
    done();
  });
});
