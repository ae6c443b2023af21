// The speed slider: the wait after each statement in milliseconds, shown in seconds beside it.
export function wireDelaySlider(input, output, initial, changed) {
  const show = () => {
    output.value = `${(Number(input.value) / 1000).toLocaleString('sk', { maximumFractionDigits: 2 })} s`;
  };
  input.value = initial;
  show();
  input.addEventListener('input', () => {
    show();
    changed(Number(input.value));
  });
}
