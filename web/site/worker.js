// The site's service worker: after the first visit every file of the site comes from one cache,
// named by the version (a hash of the files' contents), so that the game and the editor start
// and play with no network. A new version is fetched whole beside the old one and takes over at
// a visit with at most one page of the old one open (the one being left), so that a page is
// always loaded from one version.
'use strict';

const kCache = 'tessary-=VERSION=';
const kFiles = [
  '=FILES=',
];

self.addEventListener('install', (event) => {
  // Past the browser's own cache: the new version's files, never a stale one of the old.
  event.waitUntil(caches.open(kCache).then((cache) => cache.addAll(
      kFiles.map((name) => new Request(name, {cache: 'reload'})))));
});

self.addEventListener('activate', (event) => {
  event.waitUntil(caches.keys().then((names) => Promise.all(
      names.filter((name) => name.startsWith('tessary-') && name !== kCache)
          .map((name) => caches.delete(name)))));
});

self.addEventListener('message', (event) => {
  if (event.data === 'take over') self.skipWaiting();
});

// The file of the site a request names: the folder's address is the game's page.
function siteFile(request) {
  const url = new URL(request.url);
  const scope = new URL(self.registration.scope);
  if (url.origin !== scope.origin || !url.pathname.startsWith(scope.pathname)) return null;
  const name = url.pathname.slice(scope.pathname.length) || 'index.html';
  return kFiles.includes(name) ? name : null;
}

async function answer(event) {
  const registration = self.registration;
  // A visit while a new version waits, with no other page of this one open: the new version
  // takes over and the page is loaded again from it, whole.
  if (event.request.mode === 'navigate' && registration.waiting) {
    const pages = await self.clients.matchAll({type: 'window'});
    if (pages.length <= 1) {
      registration.waiting.postMessage('take over');
      return new Response('', {headers: {Refresh: '0'}});
    }
  }
  const name = siteFile(event.request);
  if (name) {
    const cached = await caches.open(kCache).then((cache) => cache.match(name));
    if (cached) return cached;
  }
  return fetch(event.request);
}

self.addEventListener('fetch', (event) => {
  if (event.request.method !== 'GET') return;
  event.respondWith(answer(event));
});
