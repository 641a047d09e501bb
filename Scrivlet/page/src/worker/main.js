// The render page's parsing worker (work in progress).
self.onmessage = () => {};
