// Keeps the workbench working without a network after the first visit: every file of
// the build is cached under the build's version, and served from the cache first.
const Version = '__VERSION__';
const Files = __FILES__;
const Cache = `zubalpp-${Version}`;

self.addEventListener('install', (event) => {
  event.waitUntil(caches.open(Cache).then((c) => c.addAll(Files)).then(() => self.skipWaiting()));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(
    caches.keys()
      .then((keys) => Promise.all(keys.filter((k) => k.startsWith('zubalpp-') && k !== Cache).map((k) => caches.delete(k))))
      .then(() => self.clients.claim()),
  );
});

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(
    caches.open(Cache).then(async (cache) => {
      const hit = await cache.match(event.request, { ignoreSearch: true });
      return hit || fetch(event.request);
    }),
  );
});
