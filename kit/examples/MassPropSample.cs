// MassPropSample.cs: the newest area of a running host, through P/Invoke. The host is
// found as massprop-query --list finds it, a top-level window with a "Command" bar among
// its children: with no argument the first one, with a text the first whose title
// contains it, with a handle as --list prints it that window:
//   MassPropSample      MassPropSample Drawing1      MassPropSample 0x001C002C
// Built in the kit's folder into its bin\, beside the DLLs, which it then finds there
// (with the .NET Framework's csc, or Mono's mcs, alike):
//   csc /platform:anycpu /out:bin\MassPropSample.exe examples\MassPropSample.cs
// /platform:x86 or /platform:x64 for one bitness; to keep the program elsewhere, set
// KitBin below to the kit's bin folder before the build.
using System;
using System.ComponentModel;
using System.Globalization;
using System.IO;
using System.Runtime.InteropServices;
using System.Text;

static class MassProp
{
    // The kit's bin\ folder, which holds massprop.dll and massprop64.dll; "": the folder
    // of this program.
    const string KitBin = "";

    [DllImport("kernel32", CharSet = CharSet.Unicode, SetLastError = true)]
    static extern IntPtr LoadLibraryW(string path);

    // SetLastError: the marshaller keeps the thread's last error that the call leaves,
    // for Marshal.GetLastWin32Error().
    [DllImport("massprop.dll", EntryPoint = "GetMassProp", ExactSpelling = true,
               CallingConvention = CallingConvention.StdCall, SetLastError = true)]
    static extern double GetMassProp32(IntPtr hwndParent, uint kind);

    [DllImport("massprop64.dll", EntryPoint = "GetMassProp", ExactSpelling = true,
               SetLastError = true)]
    static extern double GetMassProp64(IntPtr hwndParent, uint kind);

    // Loads the DLL of the process's bitness by its full path, before the first call:
    // DllImport's bare name then finds the loaded one, and the other, never called, is
    // never loaded. Null when it loaded, else why not, in a line.
    public static string Load()
    {
        string folder = KitBin != "" ? KitBin : AppDomain.CurrentDomain.BaseDirectory;
        string dll = Path.Combine(folder,
            Environment.Is64BitProcess ? "massprop64.dll" : "massprop.dll");
        if (LoadLibraryW(dll) != IntPtr.Zero) return null;
        // 126: no such file; 193: the DLL of the other bitness.
        int error = Marshal.GetLastWin32Error();
        return "cannot load " + dll + ": " + new Win32Exception(error).Message + " (error " +
               error + ")";
    }

    // The answer, and in lastError the code the call left: 0 for a real value, another
    // for a 0.0 that is no answer.
    public static double GetMassProp(IntPtr hwndParent, uint kind, out int lastError)
    {
        double answer = Environment.Is64BitProcess ? GetMassProp64(hwndParent, kind)
                                                   : GetMassProp32(hwndParent, kind);
        lastError = Marshal.GetLastWin32Error();
        return answer;
    }
}

static class Program
{
    delegate bool EnumWindowsProc(IntPtr hwnd, IntPtr lParam);

    [DllImport("user32")]
    static extern bool EnumWindows(EnumWindowsProc callback, IntPtr lParam);

    [DllImport("user32", CharSet = CharSet.Unicode)]
    static extern IntPtr FindWindowExW(IntPtr parent, IntPtr after, string className,
                                       string title);

    [DllImport("user32")]
    static extern IntPtr GetWindow(IntPtr hwnd, uint command);

    [DllImport("user32", CharSet = CharSet.Unicode)]
    static extern int GetWindowTextW(IntPtr hwnd, StringBuilder text, int size);

    const uint GW_OWNER = 4;

    // The first host whose title contains text ("" for any), or IntPtr.Zero. EnumWindows
    // takes the windows as they are when it starts; a floating bar's window takes its
    // owner's title, the host's main window's.
    static IntPtr FindHost(string text)
    {
        IntPtr found = IntPtr.Zero;
        EnumWindows((hwnd, lParam) =>
        {
            if (FindWindowExW(hwnd, IntPtr.Zero, "AfxControlBar42", "Command") == IntPtr.Zero)
                return true;
            IntPtr owner = GetWindow(hwnd, GW_OWNER);
            var title = new StringBuilder(512);
            GetWindowTextW(owner != IntPtr.Zero ? owner : hwnd, title, title.Capacity);
            if (!title.ToString().Contains(text)) return true;
            found = hwnd;
            return false;
        }, IntPtr.Zero);
        return found;
    }

    // A handle as --list prints it, "0x" and hex digits, of any value in either bitness:
    // a window handle holds 32 significant bits, which a 32-bit IntPtr takes as an int.
    static IntPtr ParseHandle(string text)
    {
        ulong value = Convert.ToUInt64(text, 16);
        return IntPtr.Size == 4 ? new IntPtr(unchecked((int)(uint)value))
                                : new IntPtr(unchecked((long)value));
    }

    static int Main(string[] args)
    {
        string arg = args.Length > 0 ? args[0] : "";
        string loadError = MassProp.Load();
        if (loadError != null)
        {
            Console.Error.WriteLine(loadError);
            return 1;
        }
        IntPtr hwndHost;
        try
        {
            hwndHost = arg.StartsWith("0x", StringComparison.OrdinalIgnoreCase)
                ? ParseHandle(arg)
                : FindHost(arg);
        }
        catch (Exception e)
        {
            if (!(e is FormatException || e is OverflowException)) throw;
            Console.Error.WriteLine("not a handle: \"" + arg + "\"");
            return 2;
        }
        if (hwndHost == IntPtr.Zero)
        {
            Console.Error.WriteLine("no window \"" + arg + "\" with a \"Command\" bar");
            return 1;
        }
        int lastError;
        double area = MassProp.GetMassProp(hwndHost, 1, out lastError);
        // "R": every digit the double needs; the invariant culture: "." as the point.
        string line = "area " + area.ToString("R", CultureInfo.InvariantCulture);
        // Win32Exception's Message: the system's text for the code.
        if (lastError != 0)
            line += " (error " + lastError + ": " + new Win32Exception(lastError).Message + ")";
        Console.WriteLine(line);
        return 0;
    }
}
