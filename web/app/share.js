// Súbor → Zdieľať: a link that carries the program and the room, and opening such a link.
// Nothing is sent anywhere: the program and the room travel in the link's fragment.
import { encodeShare, decodeShare, shareUrl, isShareFragment, MaxLinkLength } from './share_link.js';
import { ask } from './dialogs.js';

const $ = (id) => document.getElementById(id);

// {text, room, direction} of the workbench → the link, shown to be copied; a room too big
// for a link is offered to be saved in files instead (saveFiles()).
export async function shareWork(work, { saveFiles }) {
  const link = shareUrl(location.href, await encodeShare(work));
  if (link.length > MaxLinkLength) {
    const answer = await ask(
      `Miestnosť je príliš veľká na odkaz (odkaz by mal ${link.length.toLocaleString('sk')} znakov, ` +
        `najviac sa dá ${MaxLinkLength.toLocaleString('sk')}). Uložte program a miestnosť do súborov ` +
        'a pošlite súbory.',
      [{ label: 'Uložiť súbory', value: 'save', default: true }, { label: 'Zrušiť', value: 'cancel' }],
    );
    if (answer === 'save') await saveFiles();
    return null;
  }
  const dlg = $('shareDlg');
  const field = $('shareLink');
  field.value = link;
  const copy = $('shareCopy');
  const onCopy = async (e) => {
    e.preventDefault();
    field.select();
    try {
      await navigator.clipboard.writeText(link);
      $('shareStatus').textContent = 'Odkaz je skopírovaný.';
    } catch {
      $('shareStatus').textContent = 'Skopírujte odkaz klávesmi Ctrl+C.';
    }
  };
  $('shareStatus').textContent = '';
  copy.addEventListener('click', onCopy);
  await new Promise((resolve) => {
    dlg.addEventListener('close', resolve, { once: true });
    dlg.showModal();
    field.focus();
    field.select();
  });
  copy.removeEventListener('click', onCopy);
  return link;
}

// The page was opened from a share link: {text, room, direction}, or null when it was not.
// The link leaves the address, so a reload does not open it over the pupil's changes.
export async function takeSharedWork() {
  if (!isShareFragment(location.hash)) return null;
  const hash = location.hash;
  history.replaceState(null, '', location.pathname + location.search);
  return decodeShare(hash);
}
