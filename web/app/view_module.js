// The page's view module: the desktop's highlighter scanner, compiled to one small
// standalone WebAssembly module with plain C exports (the room lives in the core alone).
export async function loadViewModule(url) {
  const response = await fetch(url);
  const module = await WebAssembly.compile(await response.arrayBuffer());
  // Nothing of the system is used; whatever the C library asks for fails plainly.
  const imports = {};
  for (const i of WebAssembly.Module.imports(module)) {
    imports[i.module] ??= {};
    imports[i.module][i.name] = () => {
      throw new Error(`view module: ${i.module}.${i.name} is not available`);
    };
  }
  const instance = await WebAssembly.instantiate(module, imports);
  instance.exports._initialize?.();
  return instance.exports;
}
