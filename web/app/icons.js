// Tool-button pictures as small inline drawings, so they look the same on every system.
const paths = {
  new: '<path d="M5 2h9l5 5v15H5z" fill="#fff" stroke="#456" stroke-width="1.5"/><path d="M14 2v5h5" fill="none" stroke="#456" stroke-width="1.5"/>',
  open: '<path d="M2 6h7l2 2h10v12H2z" fill="#f3c55b" stroke="#8a6412" stroke-width="1.5"/>',
  save: '<path d="M3 3h15l3 3v15H3z" fill="#3d6fb6" stroke="#1f3f6e" stroke-width="1.2"/><rect x="7" y="3" width="9" height="6" fill="#fff"/><rect x="6" y="13" width="12" height="8" fill="#e8eef7"/>',
  run: '<path d="M6 3l14 9-14 9z" fill="#2e9d4a"/>',
  fast: '<path d="M2 4l10 8-10 8zM12 4l10 8-10 8z" fill="#2e9d4a"/>',
  back: '<path d="M20 5h-9a5 5 0 0 0 0 10h4" fill="none" stroke="#2e6db4" stroke-width="2.4"/><path d="M14 11l5 4-5 4z" fill="#2e6db4" transform="rotate(180 16.5 15)"/><rect x="3" y="20" width="18" height="2" fill="#2e6db4"/>',
  step: '<path d="M4 5h9a5 5 0 0 1 0 10H9" fill="none" stroke="#2e6db4" stroke-width="2.4"/><path d="M10 11l-5 4 5 4z" fill="#2e6db4"/><rect x="3" y="20" width="18" height="2" fill="#2e6db4"/>',
  restart: '<rect x="4" y="5" width="3" height="14" fill="#2e6db4"/><path d="M20 5v14L8 12z" fill="#2e6db4"/>',
  pause: '<rect x="5" y="4" width="5" height="16" fill="#d89b12"/><rect x="14" y="4" width="5" height="16" fill="#d89b12"/>',
  stop: '<rect x="5" y="5" width="14" height="14" rx="1.5" fill="#c9302c"/>',
  room: '<path d="M8 4h14l-6 16H2z" fill="#ebd7a0" stroke="#5a3c14" stroke-width="1.4"/><path d="M12.7 4L6.7 20M17.3 4l-6 16M4 15.3h14M6 9.7h14" stroke="#96703a" stroke-width="1"/>',
  left: '<path d="M9 5a8 8 0 1 1-4 7" fill="none" stroke="#345" stroke-width="2.4"/><path d="M3 3v7h7z" fill="#345"/>',
  up: '<path d="M12 3l7 8h-4v10H9V11H5z" fill="#345"/>',
  right: '<path d="M15 5a8 8 0 1 0 4 7" fill="none" stroke="#345" stroke-width="2.4"/><path d="M21 3v7h-7z" fill="#345"/>',
};

export function drawIcons(root) {
  for (const el of root.querySelectorAll('i[data-icon]')) {
    el.innerHTML = `<svg viewBox="0 0 24 24" width="22" height="22" aria-hidden="true">${paths[el.dataset.icon] ?? ''}</svg>`;
  }
}
