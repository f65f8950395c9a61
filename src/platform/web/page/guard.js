// Runs first once the page is read (deferred, before the modules): a page opened as a file cannot
// load its program, and a page framed by another site must not run (a plain static host sends no
// frame-ancestors rule). Either way the page stops there, before any module runs, and says why.
// Otherwise it starts compiling the program's code (window.korvaneCompiled, a promise of the
// WebAssembly.Module), which then goes on beside the page's script loading and running.
'use strict';

(function () {
  function framedByAnotherOrigin() {
    if (window.top === window.self) return false;
    try {
      return window.top.location.origin !== window.location.origin;
    } catch (error) {
      return true;  // the top page's address is hidden from us: another origin
    }
  }

  function refuse(reason, lines, link) {
    window.stop();  // no further part of the page loads, and none of its other scripts runs
    const body = document.createElement('body');
    body.dataset.state = 'refused';
    body.dataset.reason = reason;
    const message = document.createElement('main');
    message.className = 'refusal';
    for (const line of lines) {
      const paragraph = document.createElement('p');
      paragraph.textContent = line;
      message.append(paragraph);
    }
    if (link) message.append(link);
    body.append(message);
    if (document.body) document.body.replaceWith(body);
    else document.documentElement.append(body);
  }

  // Compiled as it arrives; a host that serves it with another type than application/wasm
  // defeats that, and then it is fetched again whole.
  function compile(file) {
    return WebAssembly.compileStreaming(fetch(file)).catch(() => fetch(file).then((response) => {
      if (!response.ok) throw new Error(file + ': ' + response.status + ' ' + response.statusText);
      return response.arrayBuffer();
    }).then((bytes) => WebAssembly.compile(bytes)));
  }

  if (location.protocol === 'file:') {
    refuse('file', [
      'korvane cannot start from a file: a browser does not let a page opened as a file load ' +
          'its program. The page must be served by a web server.',
      'In korvane\'s source folder, run scripts/web and open the address it prints ' +
          '(http://127.0.0.1:8642/). Any static web host can serve this folder as it is, too.',
    ]);
  } else if (framedByAnotherOrigin()) {
    const link = document.createElement('a');
    link.href = location.href;
    link.target = '_top';
    link.rel = 'noopener';
    link.textContent = 'Open korvane on its own';
    refuse('framed', ['korvane does not run inside another site\'s page.'], link);
  } else {
    window.korvaneCompiled = compile('korvane.wasm');
    window.korvaneCompiled.catch(() => {});  // the page reports a failure once it asks
  }
})();
